/* What the Windows side sees of zykgen, for the tests under Wine:
 *   wine_probe window TITLE [SECONDS]  the top-level window of that exact
 *                                      title: "client WxH at X,Y" (screen)
 *   wine_probe clipboard               CF_UNICODETEXT as UTF-8 with CR and LF
 *                                      spelled \r \n, then the clipboard
 *                                      history/monitor formats and their bytes
 *   wine_probe version FILE            the version resource's strings
 *   wine_probe access TITLE            which rights another program of the
 *                                      same user gets on the window's process,
 *                                      then its DACL ("allow SID MASK" lines)
 *                                      where that program may read it
 *   wine_probe owner-rights            whether this Windows (or Wine) takes
 *                                      an OWNER RIGHTS entry away from what an
 *                                      owner gets implicitly
 *   wine_probe shortcut FILE.lnk       the shortcut's target and icon
 *   wine_probe accessible TITLE        what a screen reader gets through
 *                                      MSAA: "role | name" of the window's
 *                                      client and its children, indented
 * Started with no arguments (as the shell starts a document), it waits a
 * second and then writes how it was asked to show its window to the file
 * named in ZYK_PROBE_SHOW_FILE. */
#define COBJMACROS
#include <windows.h>

#include <aclapi.h>
#include <objbase.h>
#include <sddl.h>
#include <objidl.h>
#include <oleacc.h>
#include <shlobj.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

/* With escape_line_ends set, CR and LF become the two-character sequences \r and \n, so a
   multi-line value still prints on one output line. */
static void print_utf8(const wchar_t *text, int escape_line_ends)
{
    for (; *text; ++text) {
        if (escape_line_ends && *text == L'\r') {
            fputs("\\r", stdout);
            continue;
        }
        if (escape_line_ends && *text == L'\n') {
            fputs("\\n", stdout);
            continue;
        }
        char bytes[8];
        /* Each UTF-16 unit is converted on its own; n is the number of UTF-8 bytes produced, and 0
           when conversion fails, so such a unit writes nothing. */
        const int n = WideCharToMultiByte(CP_UTF8, 0, text, 1, bytes, sizeof bytes, NULL, NULL);
        fwrite(bytes, 1, (size_t)n, stdout);
    }
}

/* Polls every 100 ms, so SECONDS becomes SECONDS*10 tries; the default of 20 seconds gives 200
   tries. Zero or a negative count makes no try at all and goes straight to "no such window". A
   window that exists but is hidden counts as not found yet. */
static int window(const wchar_t *title, int seconds)
{
    for (int i = 0; i < seconds * 10; ++i) {
        HWND hwnd = FindWindowW(NULL, title);
        if (hwnd && IsWindowVisible(hwnd)) {
            RECT client;
            POINT origin = {0, 0};
            /* The client rectangle's origin is always 0,0, so right-left and bottom-top give the
               size. ClientToScreen then moves the client origin into screen coordinates, e.g.
               "client 640x480 at 8,31". */
            GetClientRect(hwnd, &client);
            ClientToScreen(hwnd, &origin);
            printf("client %ldx%ld at %ld,%ld\n", client.right - client.left, client.bottom - client.top,
                   origin.x, origin.y);
            return 0;
        }
        Sleep(100);
    }
    fputs("no such window\n", stderr);
    return 1;
}

/* Prints three kinds of lines in order: the text line, the formats line, then one present/absent
   line for each name in formats. */
static int clipboard(void)
{
    static const wchar_t *const formats[] = {
        L"ExcludeClipboardContentFromMonitorProcessing",
        L"CanIncludeInClipboardHistory",
        L"CanUploadToCloudClipboard",
    };
    int opened = 0;
    /* Another process may hold the clipboard, so this retries up to 50 times at 100 ms, about five
       seconds, before giving up. */
    for (int i = 0; i < 50 && !(opened = OpenClipboard(NULL)); ++i)
        Sleep(100);
    if (!opened) {
        fputs("clipboard busy\n", stderr);
        return 1;
    }
    /* The clipboard owns this handle; it is only locked while printing and never freed here. */
    HANDLE text = GetClipboardData(CF_UNICODETEXT);
    const wchar_t *chars = text ? GlobalLock(text) : NULL;
    fputs("text ", stdout);
    if (chars) {
        print_utf8(chars, 1);
        GlobalUnlock(text);
    } else {
        fputs("<none>", stdout);
    }
    putchar('\n');
    fputs("formats", stdout);
    /* Enumeration starts from 0 and ends when it returns 0; it only works while this thread has
       the clipboard open. */
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        wchar_t name[256];
        /* Registered formats have names and print quoted; predefined formats have none and print
           as their number. */
        if (GetClipboardFormatNameW(format, name, 256) > 0) {
            fputs(" \"", stdout);
            print_utf8(name, 0);
            putchar('"');
        } else {
            printf(" %u", format);
        }
    }
    putchar('\n');
    for (size_t f = 0; f < sizeof formats / sizeof formats[0]; ++f) {
        print_utf8(formats[f], 0);
        /* Registering a name that already exists returns the same id that other programs got, so
           this call only looks the id up. */
        const UINT format = RegisterClipboardFormatW(formats[f]);
        HANDLE data = IsClipboardFormatAvailable(format) ? GetClipboardData(format) : NULL;
        if (!data) {
            fputs(" absent\n", stdout);
            continue;
        }
        const unsigned char *bytes = GlobalLock(data);
        const SIZE_T size = GlobalSize(data);
        fputs(" present", stdout);
        /* Each byte prints as two hex digits with a leading space, so a four-byte zero value shows
           as " present 00 00 00 00". */
        for (SIZE_T b = 0; bytes && b < size; ++b)
            printf(" %02x", bytes[b]);
        putchar('\n');
        GlobalUnlock(data);
    }
    /* Closed only after every handle is used, because clipboard data handles are valid only while
       the clipboard is open. */
    CloseClipboard();
    return 0;
}

static int version(const wchar_t *file)
{
    static const wchar_t *const names[] = {
        L"CompanyName", L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription", L"OriginalFilename",
    };
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    /* The whole resource must fit this static 64 KiB buffer; a larger one is reported as missing. */
    static unsigned char info[65536];
    if (size == 0 || size > sizeof info || !GetFileVersionInfoW(file, 0, size, info)) {
        fputs("no version resource\n", stderr);
        return 1;
    }
    struct Translation {
        WORD language, codePage;
    } *translation = NULL;
    UINT length = 0;
    /* The length check ensures at least one language/code page pair. Only the first pair is used
       for every string below. */
    if (!VerQueryValueW(info, L"\\VarFileInfo\\Translation", (void **)&translation, &length)
        || length < sizeof *translation) {
        fputs("no translation\n", stderr);
        return 1;
    }
    printf("Language %04x\n", translation->language);
    for (size_t n = 0; n < sizeof names / sizeof names[0]; ++n) {
        wchar_t path[128];
        /* For language 0x0409 and code page 0x04b0 this builds
           \StringFileInfo\040904b0\CompanyName. */
        swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage,
                 names[n]);
        wchar_t *value = NULL;
        print_utf8(names[n], 0);
        /* A string the resource lacks still prints its name alone on the line. */
        if (VerQueryValueW(info, path, (void **)&value, &length) && value) {
            putchar(' ');
            print_utf8(value, 0);
        }
        putchar('\n');
    }
    return 0;
}

static int access_rights(const wchar_t *title)
{
    static const struct {
        const char *name;
        DWORD rights;
    } asks[] = {
        {"read-memory", PROCESS_VM_READ | PROCESS_QUERY_INFORMATION},
        {"query-limited", PROCESS_QUERY_LIMITED_INFORMATION},
        {"terminate", PROCESS_TERMINATE | SYNCHRONIZE},
        {"write-dac", WRITE_DAC},
        {"read-control", READ_CONTROL},
    };
    HWND hwnd = FindWindowW(NULL, title);
    DWORD pid = 0;
    /* GetWindowThreadProcessId returns the thread id, and 0 means it failed. */
    if (!hwnd || !GetWindowThreadProcessId(hwnd, &pid) || pid == 0) {
        fputs("no such window\n", stderr);
        return 1;
    }
    /* Each set of rights is requested in a separate open, so one denial cannot hide another. Every
       handle that opens is closed at once. */
    for (size_t a = 0; a < sizeof asks / sizeof asks[0]; ++a) {
        HANDLE process = OpenProcess(asks[a].rights, FALSE, pid);
        printf("%s %s\n", asks[a].name, process ? "allowed" : "denied");
        if (process)
            CloseHandle(process);
    }
    /* Reopened with READ_CONTROL alone, which reading the DACL needs. If this is denied, only the
       allowed/denied lines are printed and the result is still 0. */
    HANDLE process = OpenProcess(READ_CONTROL, FALSE, pid);
    PACL dacl = NULL;
    PSECURITY_DESCRIPTOR descriptor = NULL;
    if (process
        && GetSecurityInfo(process, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, NULL, NULL, &dacl, NULL, &descriptor)
               == ERROR_SUCCESS
        && dacl) {
        for (DWORD n = 0; n < dacl->AceCount; ++n) {
            ACE_HEADER *header = NULL;
            /* Only access-allowed entries are listed; deny entries and other types are skipped. */
            if (!GetAce(dacl, n, (void **)&header) || header->AceType != ACCESS_ALLOWED_ACE_TYPE)
                continue;
            ACCESS_ALLOWED_ACE *ace = (ACCESS_ALLOWED_ACE *)header;
            wchar_t *sid = NULL;
            /* SidStart is the first field of the SID stored inside the entry, so its address is
               the SID itself. */
            if (ConvertSidToStringSidW((PSID)&ace->SidStart, &sid)) {
                fputs("allow ", stdout);
                print_utf8(sid, 0);
                printf(" 0x%08lx\n", (unsigned long)ace->Mask);
                LocalFree(sid);
            }
        }
    }
    /* dacl points into descriptor, so freeing descriptor releases both. */
    if (descriptor)
        LocalFree(descriptor);
    if (process)
        CloseHandle(process);
    return 0;
}

/* An event of ours whose DACL gives OWNER RIGHTS no more than SYNCHRONIZE:
 * where that entry is honoured, we (its owner) cannot open it for WRITE_DAC. */
static int owner_rights(void)
{
    static const wchar_t name[] = L"Local\\zykgen-probe-owner-rights";
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, NULL, FALSE};
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x00100000;;;OW)", SDDL_REVISION_1,
                                                              &attributes.lpSecurityDescriptor, NULL))
        return 1;
    HANDLE event = CreateEventW(&attributes, TRUE, FALSE, name);
    /* The event has already taken the descriptor, so the converted buffer is no longer needed. */
    LocalFree(attributes.lpSecurityDescriptor);
    if (!event)
        return 1;
    /* Reopening by name checks WRITE_DAC against the DACL. Success means the owner's implicit
       rights still applied despite the OWNER RIGHTS entry. */
    HANDLE again = OpenEventW(WRITE_DAC, FALSE, name);
    printf("owner-rights %s\n", again ? "ignored" : "honoured");
    if (again)
        CloseHandle(again);
    /* Once the last handle is closed the named event goes away, so the next run creates it afresh. */
    CloseHandle(event);
    return 0;
}

static int shortcut(const wchar_t *file)
{
    IShellLinkW *link = NULL;
    IPersistFile *persist = NULL;
    wchar_t target[MAX_PATH] = L"", icon[MAX_PATH] = L"";
    int index = 0, status = 1;
    /* Balanced by the CoUninitialize below on both the success and the failure path. */
    CoInitialize(NULL);
    /* The link has to be loaded through its IPersistFile before GetPath has anything to report;
       the chain stops at the first failing step. */
    if (SUCCEEDED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW, (void **)&link))
        && SUCCEEDED(IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void **)&persist))
        && SUCCEEDED(IPersistFile_Load(persist, file, STGM_READ))
        && SUCCEEDED(IShellLinkW_GetPath(link, target, MAX_PATH, NULL, 0))) {
        /* Its result is unchecked; if it writes nothing, the empty path and index 0 set above are
           printed. */
        IShellLinkW_GetIconLocation(link, icon, MAX_PATH, &index);
        fputs("target ", stdout);
        print_utf8(target, 0);
        fputs("\nicon ", stdout);
        print_utf8(icon, 0);
        printf(",%d\n", index);
        status = 0;
    } else {
        fputs("no such shortcut\n", stderr);
    }
    /* Each pointer stays NULL unless its step succeeded, so only what was obtained is released. */
    if (persist)
        IPersistFile_Release(persist);
    if (link)
        IShellLinkW_Release(link);
    CoUninitialize();
    return status;
}

static int started_by_shell(void)
{
    const char *out = getenv("ZYK_PROBE_SHOW_FILE");
    /* Without the variable it returns 2, the same code as a usage error. */
    if (!out)
        return 2;
    STARTUPINFOW startup;
    /* STARTF_USESHOWWINDOW says whether wShowWindow was set by the caller, yet the value is
       printed either way, e.g. "flags showwindow show 1". */
    GetStartupInfoW(&startup);
    /* Long enough to tell whether the caller waited for this program. */
    Sleep(1000);
    /* Written under another name first, so a reader never sees half of it. */
    char partial[MAX_PATH + 8];
    snprintf(partial, sizeof partial, "%s.part", out);
    FILE *file = fopen(partial, "w");
    if (!file)
        return 1;
    fprintf(file, "flags %s show %u\n", (startup.dwFlags & STARTF_USESHOWWINDOW) ? "showwindow" : "none",
            (unsigned)startup.wShowWindow);
    fclose(file);
    /* MoveFileA does not replace an existing file, so the named file must not exist before the
       run; otherwise the result is 1. */
    return MoveFileA(partial, out) ? 0 : 1;
}

/* IID_IAccessible, spelled out: MinGW's oleacc and uuid libraries both
 * define it. */
static const GUID accessible_iid = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

/* Prints one line per node, indented two spaces per depth. It recurses only into full objects, at
   most four levels deep and 64 children per node. Simple elements are printed through their
   parent's interface with their child id. */
static void print_accessible(IAccessible *node, VARIANT child, int depth)
{
    VARIANT role;
    VariantInit(&role);
    wchar_t role_text[128] = L"?";
    /* The role text stays "?" when the role is not numeric. */
    if (SUCCEEDED(IAccessible_get_accRole(node, child, &role)) && role.vt == VT_I4)
        GetRoleTextW((DWORD)role.lVal, role_text, 128);
    BSTR name = NULL;
    IAccessible_get_accName(node, child, &name);
    printf("%*s", depth * 2, "");
    print_utf8(role_text, 0);
    fputs(" | ", stdout);
    print_utf8(name ? name : L"", 1);
    fputs("\n", stdout);
    SysFreeString(name);
    /* Only a node asked about as itself is expanded; a simple child element has no children of its
       own here. */
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF || depth >= 4)
        return;
    long count = 0;
    if (FAILED(IAccessible_get_accChildCount(node, &count)) || count <= 0)
        return;
    VARIANT children[64];
    long got = 0;
    if (count > 64)
        count = 64;
    /* Each child comes back either as an IDispatch for a full object or as a VT_I4 child id; got
       may be smaller than count. */
    if (FAILED(AccessibleChildren(node, 0, count, children, &got)))
        return;
    for (long i = 0; i < got; ++i) {
        if (children[i].vt == VT_DISPATCH && children[i].pdispVal) {
            IAccessible *sub = NULL;
            if (SUCCEEDED(IDispatch_QueryInterface(children[i].pdispVal, &accessible_iid, (void **)&sub))) {
                VARIANT self;
                self.vt = VT_I4;
                self.lVal = CHILDID_SELF;
                print_accessible(sub, self, depth + 1);
                IAccessible_Release(sub);
            }
        } else if (children[i].vt == VT_I4) {
            print_accessible(node, children[i], depth + 1);
        }
        /* This releases the child's IDispatch reference; the IAccessible from QueryInterface was
           released separately. */
        VariantClear(&children[i]);
    }
}

static int accessible(const wchar_t *title)
{
    HWND hwnd = FindWindowW(NULL, title);
    if (!hwnd)
        return 1;
    CoInitialize(NULL);
    IAccessible *client = NULL;
    /* OBJID_CLIENT asks for the window's client area, whose children form the tree printed. */
    if (FAILED(AccessibleObjectFromWindow(hwnd, (DWORD)OBJID_CLIENT, &accessible_iid, (void **)&client)) || !client)
        return 1;
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    print_accessible(client, self, 0);
    IAccessible_Release(client);
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    /* Only a start with no arguments writes the show file; every mode needs its exact argument
       count. */
    if (argc == 1)
        return started_by_shell();
    if (argc >= 3 && wcscmp(argv[1], L"window") == 0)
        return window(argv[2], argc >= 4 ? _wtoi(argv[3]) : 20);
    if (argc == 2 && wcscmp(argv[1], L"clipboard") == 0)
        return clipboard();
    if (argc == 3 && wcscmp(argv[1], L"version") == 0)
        return version(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"access") == 0)
        return access_rights(argv[2]);
    if (argc == 2 && wcscmp(argv[1], L"owner-rights") == 0)
        return owner_rights();
    if (argc == 3 && wcscmp(argv[1], L"shortcut") == 0)
        return shortcut(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"accessible") == 0)
        return accessible(argv[2]);
    /* Any other combination ends here with exit code 2. */
    fputs("usage: wine_probe window TITLE [SECONDS] | clipboard | version FILE | access TITLE | shortcut FILE\n"
          "       | accessible TITLE | owner-rights\n",
          stderr);
    return 2;
}
