#!/usr/bin/env python3
"""Writes the release's software bill of materials (SPDX 2.3, JSON) to
standard output: the downloads, the .deb's dependencies by package name,
and every file the Windows packages ship with its origin, version, licence
and hashes. Run by scripts/release.sh; the same inputs give the same bytes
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
    """What a shipped Windows file is: (name, version, licence, supplier)."""
    name = os.path.basename(relative)

    def qt(what):
        return what, a.qt_version, QT_LICENCE, "Organization: The Qt Company"

    if m := re.fullmatch(r"Qt6(\w+)\.dll", name):
        return qt(f"Qt {m.group(1)}")
    if relative == "platforms/qwindows.dll":
        return qt("Qt Windows platform plug-in (QWindowsIntegrationPlugin)")
    if name.startswith("qtbase_") and name.endswith(".qm"):
        return qt("Qt translations (qtbase)")
    if name in ("libstdc++-6.dll", "libgcc_s_seh-1.dll"):
        return f"GCC run-time ({name})", a.gcc_version, GCC_LICENCE, "Organization: GNU Project"
    if name == "libwinpthread-1.dll":
        return "MinGW-w64 winpthreads", a.mingw_version, "MIT AND BSD-3-Clause", \
            "Organization: mingw-w64 project"
    return f"zykgen ({relative})", a.version, ZYKGEN_LICENCE, "Organization: Quorvin"


def main():
    parser = argparse.ArgumentParser()
    for option in ("version", "commit", "deb", "windows", "qt-version", "sodium-version",
                   "gcc-version", "mingw-version"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--download", action="append", default=[])
    a = parser.parse_args()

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
    for relative in shipped:
        name, version, licence, supplier = origin(relative, a)
        ident = spdx_id("win64-" + relative)
        packages.append(package(ident, name, version, licence, supplier,
                                os.path.join(a.windows, relative), relative))
        for download in windows_downloads:
            relate(download, "CONTAINS", ident)
    sodium = "SPDXRef-libsodium"
    packages.append(package(sodium, "libsodium", a.sodium_version, "ISC",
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
    json.dump(document, sys.stdout, indent=2, ensure_ascii=False, sort_keys=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
