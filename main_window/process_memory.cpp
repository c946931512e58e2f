#include "process_memory.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#include <sys/resource.h>
#elif defined(Q_OS_WIN)
#include <windows.h>

#include <aclapi.h>

#include <vector>

// MinGW's werapi.h does not compile on its own; the one call and flag needed.
extern "C" __declspec(dllimport) HRESULT WINAPI WerSetFlags(DWORD flags);
constexpr DWORD kWerNoHeap = 1;  // WER_FAULT_REPORTING_FLAG_NOHEAP
#endif

namespace zykgen {

#if defined(Q_OS_WIN)
namespace {

// Other programs of the same user get only what Task Manager needs to show
// and end the process: no reading of its memory (ReadProcessMemory), so no
// dump of it either (MiniDumpWriteDump: Task Manager's "Create dump file",
// procdump, the error reporter running as the user). An administrator's
// debug privilege still passes. The same rights for OWNER RIGHTS: without
// that entry Windows gives the owner READ_CONTROL and WRITE_DAC anyway, and
// any program of the user could write itself a new DACL.
void denyMemoryAccessToOthers()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> userBuffer(size);
    const bool haveUser = size > 0 && GetTokenInformation(token, TokenUser, userBuffer.data(), size, &size);
    CloseHandle(token);
    if (!haveUser)
        return;
    PSID user = reinterpret_cast<TOKEN_USER *>(userBuffer.data())->User.Sid;
    if (!IsValidSid(user))
        return;
    SID_IDENTIFIER_AUTHORITY creator = SECURITY_CREATOR_SID_AUTHORITY;
    PSID ownerRights = nullptr;
    if (!AllocateAndInitializeSid(&creator, 1, SECURITY_CREATOR_OWNER_RIGHTS_RID, 0, 0, 0, 0, 0, 0, 0, &ownerRights))
        return;
    constexpr DWORD rights = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE;
    const DWORD aclSize
        = sizeof(ACL) + 2 * sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user) + GetLengthSid(ownerRights);
    std::vector<unsigned char> aclBuffer(aclSize);
    auto *acl = reinterpret_cast<PACL>(aclBuffer.data());
    if (InitializeAcl(acl, aclSize, ACL_REVISION) && AddAccessAllowedAce(acl, ACL_REVISION, rights, user)
        && AddAccessAllowedAce(acl, ACL_REVISION, rights, ownerRights))
        SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                        nullptr);
    FreeSid(ownerRights);
}

} // namespace
#endif

void protectProcessMemory()
{
#if defined(Q_OS_LINUX)
    // No core file, and no core handed to a pipe handler either (systemd-
    // coredump ignores the size limit); not dumpable also keeps other
    // processes of the same user from reading our memory through ptrace.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#elif defined(Q_OS_WIN)
    // Windows Error Reporting leaves the heap, where the password lives, out
    // of its crash reports; and no other program may read or dump us.
    WerSetFlags(kWerNoHeap);
    denyMemoryAccessToOthers();
#endif
}

} // namespace zykgen
