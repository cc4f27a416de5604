# Copies the bundled levels and pictures from SOURCE into TARGET and lists their names in
# TARGET/files.json.
file(GLOB files RELATIVE ${SOURCE} ${SOURCE}/*.ur ${SOURCE}/*.obr)
list(SORT files)
file(MAKE_DIRECTORY ${TARGET})
set(names "")
foreach(file ${files})
  file(COPY ${SOURCE}/${file} DESTINATION ${TARGET})
  if(names)
    string(APPEND names ", ")
  endif()
  string(APPEND names "\"${file}\"")
endforeach()
file(WRITE ${TARGET}/files.json "[${names}]\n")
