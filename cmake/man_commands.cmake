# Writes the part of the man page that help2man cannot see in `lanerush --help`: the help of
# each command, as help2man's --include file.
# cmake -DLANERUSH=path/to/lanerush -DOUT=commands.h2m -P cmake/man_commands.cmake
set(text "[COMMANDS]\n")
foreach(command IN ITEMS run check play behaviours)
  execute_process(COMMAND ${LANERUSH} ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lanerush ${command} --help failed (${rc})")
  endif()
  # The environment and exit status are the same for every command: shown once, by --help.
  string(FIND "${help}" "\nEnvironment:" cut)
  if(cut GREATER -1)
    string(SUBSTRING "${help}" 0 ${cut} help)
  endif()
  string(REPLACE "\\" "\\e" help "${help}")
  string(APPEND text ".SS \"lanerush ${command}\"\n.nf\n${help}\n.fi\n")
endforeach()
file(WRITE "${OUT}" "${text}")
