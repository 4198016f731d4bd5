# Stages the player's asset root: the authored configuration assets, the code module under the
# name the boot loader reads, one metadata file per entry of the boot configuration's metaDlls,
# and the digest list of those code files.
#   cmake -DSOURCE=<authored assets> -DMODULE=<module image> -DOUTPUT=<asset root> -P StageAssets.cmake
foreach(v SOURCE MODULE OUTPUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "StageAssets.cmake needs -D${v}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${OUTPUT}/Resources ${OUTPUT}/StreamingAssets)
file(COPY ${SOURCE}/Resources DESTINATION ${OUTPUT})
set(code ${OUTPUT}/StreamingAssets/Word/Android)
file(MAKE_DIRECTORY ${code})
# The build watermark the testers' overlay shows.
file(WRITE ${OUTPUT}/StreamingAssets/buildData.txt "qvn_player, sample assets\n")

file(READ ${SOURCE}/Resources/Config/GameComConfig.json config)
string(JSON codePath ERROR_VARIABLE none GET "${config}" localCodePath)
string(JSON metaPath ERROR_VARIABLE none GET "${config}" localMetaPath)
string(JSON metaCount ERROR_VARIABLE none LENGTH "${config}" metaDlls)
foreach(p codePath metaPath)
  if(${p} MATCHES "NOTFOUND$")
    set(${p} "")
  endif()
endforeach()

set(files)
configure_file(${MODULE} ${code}/${codePath}HotUpdate.dll.bytes COPYONLY)
list(APPEND files "${codePath}HotUpdate.dll.bytes")
if(metaCount GREATER 0)
  math(EXPR last "${metaCount} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${config}" metaDlls ${i})
    # The system is compiled ahead of time into the player, so these images describe no types
    # of their own; the runtime keeps them as registered.
    file(WRITE ${code}/${metaPath}${name}.bytes "supplementary metadata for ${name}\n")
    list(APPEND files "${metaPath}${name}.bytes")
  endforeach()
endif()

set(digests "")
foreach(f ${files})
  file(SHA256 ${code}/${f} sum)
  if(digests)
    string(APPEND digests ",\n")
  endif()
  string(APPEND digests "  \"${f}\": \"${sum}\"")
endforeach()
file(WRITE ${OUTPUT}/Resources/Config/CodeDigests.json "{\n${digests}\n}\n")
