# Renders one manual page into the page's folder as HTML: mandoc's body
# inside manual.html.in, which gives it the page's style sheet, its security
# policy and a way back.
#
#   cmake -DMANDOC=... -DSOURCE=x.1 -DTEMPLATE=manual.html.in -DTITLE=x -DVERSION=v -DOUTPUT=x.1.html -P render_manual.cmake

execute_process(
  COMMAND ${MANDOC} -Thtml -Ofragment ${SOURCE}
  OUTPUT_VARIABLE BODY
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mandoc could not render ${SOURCE} (status ${status})")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
