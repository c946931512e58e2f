# zykgen-cli's usage, written once: the program's help and error hint
# (usage.h) and the manual page's synopsis are both made from these lists.
# An entry is the option's forms, split by "|", and its value, if any, after
# a blank. The second line is left out of the hint after a usage error.
set(ZYK_CLI_USAGE_FIRST "-k|--kind 1|2|3" "-l|--length N" "-n|--count N" "--entropy")
set(ZYK_CLI_USAGE_SECOND "-h|--help" "--version")

# "[-k|--kind 1|2|3] [-l|--length N] ..." for the help text.
function(zyk_cli_usage_text out)
    set(text "")
    foreach(entry IN LISTS ARGN)
        string(APPEND text " [${entry}]")
    endforeach()
    string(STRIP "${text}" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

zyk_cli_usage_text(ZYK_CLI_USAGE_FIRST_TEXT ${ZYK_CLI_USAGE_FIRST})
zyk_cli_usage_text(ZYK_CLI_USAGE_SECOND_TEXT ${ZYK_CLI_USAGE_SECOND})

# The same in troff for the manual page: ".RB [ \-k | \-\-kind" and the value
# in italics on a line of its own.
set(ZYK_CLI_SYNOPSIS "")
foreach(entry IN LISTS ZYK_CLI_USAGE_FIRST ZYK_CLI_USAGE_SECOND)
    string(FIND "${entry}" " " blank)
    set(value "")
    if(blank GREATER -1)
        math(EXPR after "${blank} + 1")
        string(SUBSTRING "${entry}" ${after} -1 value)
        string(SUBSTRING "${entry}" 0 ${blank} entry)
    endif()
    string(REPLACE "-" "\\-" forms "${entry}")
    string(REPLACE "|" " | " forms "${forms}")
    if(value STREQUAL "")
        string(APPEND ZYK_CLI_SYNOPSIS "\n.RB [ ${forms} ]")
    else()
        string(APPEND ZYK_CLI_SYNOPSIS "\n.RB [ ${forms}\n.IR ${value} ]")
    endif()
endforeach()
string(STRIP "${ZYK_CLI_SYNOPSIS}" ZYK_CLI_SYNOPSIS)
