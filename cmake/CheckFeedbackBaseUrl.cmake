# Empty: this build has no feedback service. Otherwise only an https address of a host (a name, an IPv4
# address or a bracketed IPv6 address) with an optional port: no user, path, query or fragment, since the
# text also goes verbatim into the generated app information.
# Run as a script (cmake -DVALUE=... -P) it checks VALUE, for the tests of this rule.
function(corvane_check_feedback_base_url value)
  if(NOT value STREQUAL "")
    set(corvane_host "([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)(\\.([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?))*")
    set(corvane_ipv6 "\\[[0-9A-Fa-f:.]+\\]")
    set(ok FALSE)
    if(value MATCHES "^https://(${corvane_host}|${corvane_ipv6})(:([0-9]+))?/?$")
      set(ok TRUE)
      if(NOT CMAKE_MATCH_8 STREQUAL "" AND (CMAKE_MATCH_8 GREATER 65535 OR CMAKE_MATCH_8 LESS 1))
        set(ok FALSE)
      endif()
    endif()
    if(NOT ok)
      message(FATAL_ERROR "CORVANE_FEEDBACK_BASE_URL must be empty or an address of the form "
                          "https://host[:port] without user, path, query or fragment; got "
                          "\"${value}\"")
    endif()
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED VALUE)
  corvane_check_feedback_base_url("${VALUE}")
endif()
