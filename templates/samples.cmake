# The sample templates, written by the template tool beside the program.
set(SAMPLE_DIR ${CMAKE_BINARY_DIR}/templates)
set(SAMPLES
  "us10-postscript.BIN|--size|#10|--language|postscript|--codepage|850"
  "dl-postscript.BIN|--size|DL|--language|postscript|--codepage|850"
  "us10-pcl5.BIN|--size|#10|--language|pcl5|--codepage|850"
  "dl-pcl5.BIN|--size|DL|--language|pcl5|--codepage|850")
set(SAMPLE_OUTPUTS)
set(SAMPLE_COMMANDS)
foreach(sample ${SAMPLES})
  string(REPLACE "|" ";" words "${sample}")
  list(POP_FRONT words file)
  list(APPEND SAMPLE_OUTPUTS ${SAMPLE_DIR}/${file})
  list(APPEND SAMPLE_COMMANDS COMMAND env -u PM_CODEPAGE $<TARGET_FILE:quilpost-template> new ${words} -o ${SAMPLE_DIR}/${file})
endforeach()
add_custom_command(
  OUTPUT ${SAMPLE_OUTPUTS} ${SAMPLE_DIR}/README.md
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SAMPLE_DIR}
  ${SAMPLE_COMMANDS}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/templates/README.md ${SAMPLE_DIR}/README.md
  DEPENDS quilpost-template ${CMAKE_SOURCE_DIR}/templates/README.md
  COMMENT "Writing the sample templates"
  VERBATIM)
add_custom_target(sample_templates ALL DEPENDS ${SAMPLE_OUTPUTS} ${SAMPLE_DIR}/README.md)
