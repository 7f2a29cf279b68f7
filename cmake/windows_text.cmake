# Writes a text for the Windows zip, plain and with Windows' line ends (CR LF):
#
#   cmake -DOUTPUT=<file> -DPAGE=<page> -DMANDOC=<mandoc> -P windows_text.cmake
#       a manual page rendered as plain text, without the overstrikes of its
#       bold and underlined words
#   cmake -DOUTPUT=<file> -DTEXT=<file> -P windows_text.cmake
#       the file as it is
if(DEFINED PAGE)
  if(NOT EXISTS "${MANDOC}")
    message(FATAL_ERROR "The Windows zip's manual pages are rendered with mandoc (Debian package mandoc)")
  endif()
  execute_process(COMMAND ${MANDOC} -Tascii -Owidth=78 ${PAGE}
                  OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "mandoc could not render ${PAGE}")
  endif()
  # A bold letter is the letter, a backspace and the letter again; an
  # underlined one an underscore, a backspace and the letter.
  string(ASCII 8 backspace)
  string(REGEX REPLACE "[^\n]${backspace}" "" text "${text}")
else()
  file(READ ${TEXT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
