#!/usr/bin/env python3
"""Writes the release's software bill of materials (SPDX 2.3, JSON) to
standard output: the downloads, the .deb's dependencies by package name,
and every file the Windows packages ship with its origin, version, licence
and hashes; for Qt also the Debian source package it was built from, the
patches applied and the third-party code compiled into each DLL, as Qt's own
build recorded them (its SPDX document in the Windows SDK). Run by scripts/release.sh; the same inputs give the same bytes
(the time is SOURCE_DATE_EPOCH's, the namespace is made of version and
commit)."""
import argparse
import datetime
import hashlib
import json
import os
import re
import subprocess
import sys

QT_LICENCE = "LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only"
GCC_LICENCE = "GPL-3.0-or-later WITH GCC-exception-3.1"
ZYKGEN_LICENCE = "LicenseRef-zykgen-Freeware"
# Ours, and nothing else: any other shipped file must have a known origin.
ZYKGEN_FILES = {"zykgen.exe", "zykgen-cli.exe", "zykgen-printing.dll", "bestellung.txt", "qt.conf"}
# The Qt library or plug-in each shipped Qt file is, in Qt's own SPDX document.
QT_FILES = {"platforms/qwindows.dll": "qt-plugin-QWindowsIntegrationPlugin"}


def tag_value(path):
    """Qt's SPDX tag:value document: its packages (field -> first value),
    relationships (a, kind, b) and licences of its own (id -> fields)."""
    packages, relationships, licences, current = {}, [], {}, None
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for m in re.finditer(r"^(\w+): ?((?:<text>.*?</text>)|[^\n]*)", text, re.M | re.S):
        key, value = m.group(1), m.group(2).removeprefix("<text>").removesuffix("</text>").strip()
        if key == "PackageName":
            current = {"PackageName": value}
        elif key == "LicenseID":
            current = licences[value] = {"LicenseID": value}
        elif key == "SPDXID" and current is not None and "PackageName" in current and "SPDXID" not in current:
            current["SPDXID"] = value
            packages[value] = current
        elif key == "Relationship":
            relationships.append(tuple(value.split()[:3]))
        elif current is not None:
            current.setdefault(key, value)
    return packages, relationships, licences


class Sdk:
    """What the Windows SDK says about itself (scripts/windows-sdk-build.sh)."""

    def __init__(self, folder):
        info = os.path.join(folder, "qt6-win", "share", "zykgen-sdk")
        self.versions = {}
        with open(os.path.join(info, "versions"), encoding="utf-8") as f:
            for line in f:
                name, _, version = line.strip().partition(" ")
                self.versions[name] = version
        self.debian_patches = self._lines(os.path.join(info, "debian-patches"))
        self.own_patches = self._lines(os.path.join(info, "own-patches"))
        self.qt_upstream = self.versions["qt6-base"].split("+")[0]
        spdx = os.path.join(folder, "qt6-win", "sbom", f"qtbase-{self.qt_upstream}.spdx")
        self.qt_packages, self.qt_relationships, self.qt_licences = tag_value(spdx)

    @staticmethod
    def _lines(path):
        with open(path, encoding="utf-8") as f:
            return [line.strip() for line in f if line.strip()]

    def third_party(self, module):
        """Qt's bundled third-party packages a Qt module or plug-in is built with."""
        start = "SPDXRef-Package-qtbase-" + module
        if start not in self.qt_packages:
            raise SystemExit(f"sbom.py: Qt's SPDX document has no {start}")
        found, todo, seen = set(), [start], set()
        while todo:
            node = todo.pop()
            for a_id, kind, b_id in self.qt_relationships:
                if a_id != node or kind != "DEPENDS_ON" or b_id in seen:
                    continue
                seen.add(b_id)
                # Compiled in: Qt's bundled copies and attributed sources;
                # "system-3rdparty" ones are the system's, not shipped.
                if "bundled-3rdparty" in b_id or "3rdparty-sources" in b_id:
                    found.add(b_id)
                    todo.append(b_id)
        return sorted(found)


def digests(path):
    sha1, sha256 = hashlib.sha1(), hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            sha1.update(block)
            sha256.update(block)
    return [{"algorithm": "SHA1", "checksumValue": sha1.hexdigest()},
            {"algorithm": "SHA256", "checksumValue": sha256.hexdigest()}]


def spdx_id(text):
    return "SPDXRef-" + re.sub(r"[^A-Za-z0-9.-]", "-", text)


def package(ident, name, version, licence, supplier, path=None, file_name=None, comment=None):
    p = {
        "SPDXID": ident,
        "name": name,
        "versionInfo": version,
        "supplier": supplier,
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": licence,
        "licenseDeclared": licence,
        "copyrightText": "NOASSERTION",
    }
    if path:
        p["packageFileName"] = file_name or os.path.basename(path)
        p["checksums"] = digests(path)
    if comment:
        p["comment"] = comment
    return p


def origin(relative, a):
    """What a shipped Windows file is: (name, version, licence, supplier, Qt part or None)."""
    name = os.path.basename(relative)

    def qt(what, part):
        return what, a.sdk.qt_upstream, QT_LICENCE, "Organization: The Qt Company", part

    if m := re.fullmatch(r"Qt6(\w+)\.dll", relative):
        return qt(f"Qt {m.group(1)}", "qt-module-" + m.group(1))
    if relative in QT_FILES:
        return qt(f"Qt plug-in {relative}", QT_FILES[relative])
    if re.fullmatch(r"translations/qtbase_\w+\.qm", relative):
        return qt("Qt translations (qtbase)", None)
    if name in ("libstdc++-6.dll", "libgcc_s_seh-1.dll"):
        return f"GCC run-time ({name})", a.gcc_version, GCC_LICENCE, "Organization: GNU Project", None
    if name == "libwinpthread-1.dll":
        return "MinGW-w64 winpthreads", a.mingw_version, "MIT AND BSD-3-Clause", \
            "Organization: mingw-w64 project", None
    if relative in ZYKGEN_FILES:
        return f"zykgen ({relative})", a.version, ZYKGEN_LICENCE, "Organization: Quorvin", None
    raise SystemExit(f"sbom.py: the Windows packages ship {relative}, whose origin is not known")


def main():
    parser = argparse.ArgumentParser()
    for option in ("version", "commit", "deb", "windows", "windows-sdk", "toolchain"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--download", action="append", default=[])
    a = parser.parse_args()
    a.sdk = Sdk(a.windows_sdk)
    # The run-time DLLs come from the compiler the programs were built with.
    with open(a.toolchain, encoding="utf-8") as f:
        toolchain = dict(line.split() for line in f if line.strip())
    upstream = lambda v: re.sub(r"[+~-].*", "", re.sub(r"^\d+:", "", v))  # noqa: E731
    a.gcc_version = upstream(toolchain["gcc-mingw-w64-x86-64-posix"])
    a.mingw_version = upstream(toolchain["mingw-w64-x86-64-dev"])

    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    created = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    packages, relationships = [], []

    def relate(a_id, kind, b_id):
        relationships.append({"spdxElementId": a_id, "relationshipType": kind,
                              "relatedSpdxElement": b_id})

    for download in a.download:
        name = os.path.basename(download)
        ident = spdx_id("download-" + name)
        packages.append(package(ident, "zykgen", a.version, ZYKGEN_LICENCE,
                                "Organization: Quorvin", download))
        relate("SPDXRef-DOCUMENT", "DESCRIBES", ident)

    # The .deb: what it needs, by Debian package name.
    deb = spdx_id("download-" + os.path.basename(a.deb))
    fields = {}
    for field in ("Depends", "Recommends"):
        fields[field] = subprocess.run(["dpkg-deb", "-f", a.deb, field], check=True,
                                       capture_output=True, text=True).stdout.strip()
    for field, kind in (("Depends", "DEPENDS_ON"), ("Recommends", "OPTIONAL_DEPENDENCY_OF")):
        for alternative in filter(None, (d.strip() for d in fields[field].split(","))):
            m = re.fullmatch(r"([a-z0-9.+-]+)(?:\s*:\w+)?\s*(?:\((.*)\))?.*", alternative)
            name = m.group(1)
            ident = spdx_id(f"deb-{field.lower()}-{name}")
            p = package(ident, name, "NOASSERTION", "NOASSERTION", "Organization: Debian",
                        comment=f"{field}: {alternative}")
            p["externalRefs"] = [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                                  "referenceLocator": f"pkg:deb/debian/{name}?arch=amd64"}]
            packages.append(p)
            if kind == "DEPENDS_ON":
                relate(deb, kind, ident)
            else:
                relate(ident, kind, deb)

    # The Windows packages ship one folder: each file with what it comes from.
    shipped = sorted(os.path.relpath(os.path.join(d, f), a.windows)
                     for d, _, files in os.walk(a.windows) for f in files)
    windows_downloads = [spdx_id("download-" + os.path.basename(d)) for d in a.download
                         if d.endswith((".exe", ".zip"))]
    # Qt: the Debian source package, with the patches applied, and what Qt's
    # build says it compiled in.
    qt_source = "SPDXRef-qt6-base"
    qt_debian = a.sdk.versions["qt6-base"]
    qt_package = package(qt_source, "qt6-base (qtbase)", qt_debian, QT_LICENCE, "Organization: Debian",
                         comment="Qt for Windows x86-64, built with MinGW-w64 from Debian 13's source "
                                 "package with every Debian patch applied, then zykgen's own. "
                                 "Debian patches: " + ", ".join(a.sdk.debian_patches) + ". "
                                 "zykgen patches: " + (", ".join(a.sdk.own_patches) or "none") + ".")
    qt_package["externalRefs"] = [
        {"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
         "referenceLocator": "pkg:deb/debian/qt6-base@" + qt_debian.replace("+", "%2B") + "?arch=source"},
        {"referenceCategory": "SECURITY", "referenceType": "cpe23Type",
         "referenceLocator": f"cpe:2.3:a:qt:qt:{a.sdk.qt_upstream}:*:*:*:*:*:*:*"}]
    packages.append(qt_package)
    third_party = {}
    for relative in shipped:
        name, version, licence, supplier, qt_part = origin(relative, a)
        ident = spdx_id("win64-" + relative)
        packages.append(package(ident, name, version, licence, supplier,
                                os.path.join(a.windows, relative), relative))
        for download in windows_downloads:
            relate(download, "CONTAINS", ident)
        if supplier == "Organization: The Qt Company":
            relate(ident, "GENERATED_FROM", qt_source)
        for qt_id in a.sdk.third_party(qt_part) if qt_part else []:
            third_party.setdefault(qt_id, []).append(ident)
    for qt_id, files in sorted(third_party.items()):
        p = a.sdk.qt_packages[qt_id]
        ident = spdx_id("qt-" + qt_id.removeprefix("SPDXRef-Package-qtbase-"))
        entry = package(ident, p["PackageName"], p.get("PackageVersion", "NOASSERTION"),
                        p.get("PackageLicenseConcluded", "NOASSERTION"), "Organization: The Qt Company",
                        comment="Bundled with Qt's source and compiled into the Qt file(s) that link it.")
        packages.append(entry)
        relate(qt_source, "CONTAINS", ident)
        for file_ident in files:
            relate(file_ident, "STATIC_LINK", ident)
    sodium = "SPDXRef-libsodium"
    packages.append(package(sodium, "libsodium", a.sdk.versions["libsodium"], "ISC",
                            "Organization: libsodium project",
                            comment="Linked statically into zykgen.exe and zykgen-cli.exe."))
    for program in ("zykgen.exe", "zykgen-cli.exe"):
        if program in shipped:
            relate(spdx_id("win64-" + program), "STATIC_LINK", sodium)

    document = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": f"zykgen-{a.version}",
        "documentNamespace": f"https://www.quorvin.example/spdx/zykgen-{a.version}-{a.commit}",
        "creationInfo": {"created": created,
                         "creators": ["Organization: Quorvin", "Tool: zykgen-sbom.py"]},
        "packages": packages,
        "relationships": relationships,
        "hasExtractedLicensingInfos": [{
            "licenseId": ZYKGEN_LICENCE,
            "name": "zykgen Freeware",
            "extractedText": "Freeware: free to use and to pass on unchanged and complete, "
                             "without charge; see Lizenz.txt and /usr/share/doc/zykgen/copyright.",
        }],
    }
    # Licences of Qt's own naming that the bundled code carries.
    used = set()
    for p in packages:
        used.update(re.findall(r"LicenseRef-[A-Za-z0-9.-]+", p["licenseConcluded"]))
    for ref in sorted(used - {ZYKGEN_LICENCE}):
        known = a.sdk.qt_licences.get(ref)
        if not known:
            raise SystemExit(f"sbom.py: {ref} is not in Qt's SPDX document")
        document["hasExtractedLicensingInfos"].append({
            "licenseId": ref, "name": known.get("LicenseName", ref),
            "extractedText": known.get("ExtractedText", "NOASSERTION")})
    json.dump(document, sys.stdout, indent=2, ensure_ascii=False, sort_keys=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
