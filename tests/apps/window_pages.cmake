# Screenshots of the game scene's HUD and of each page a HUD button opens, in one window run over a data
# folder of a player past the main tutorial: each picture is not flat, and each page's differs from the
# HUD's. Skips where there is no xvfb-run.
#   -DWINDOW=delve -DCHECK=delve_png_check -DPREPARE=delve_prepare_save -DDIR=<work folder>
include(${CMAKE_CURRENT_LIST_DIR}/xvfb_window.cmake)
if(NOT XVFB_RUN)
  message("SKIPPED: xvfb-run is not installed")
  return()
endif()
set(width 360)
set(height 640)
# page name, the HUD button that opens it, the page's close button
set(pages
    pickaxe BtnPickaxe BtnClosePickaxe
    aura BtnAura BtnCloseAura
    upgrade BtnUpgrade BtnCloseUpgrade
    rebirth BtnRebirth BtnCloseRebirth
    skin BtnSkin BtnCloseSkin
    morecoin BtnMoreCoin BtnCloseMoreCoin
    coinshop BtnCoinShop BtnCloseCoinShop
    itemindex BtnItemIndex BtnCloseItemIndex
    settings BtnSettings BtnCloseSettings)

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${PREPARE} ${DIR}/data RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the data folder was not prepared (${rc}):\n${out}\n${err}")
endif()

# The HUD at frame 59; then each page opened, pictured 30 frames later (its opening is over), closed, and
# the next one opened once the closing is over.
set(entries "")
set(shots --screenshot-at 59:${DIR}/hud.png)
set(names "")
set(frame 60)
list(LENGTH pages n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET pages ${i} name)
  list(GET pages ${j} open)
  list(GET pages ${k} close)
  math(EXPR shot "${frame} + 30")
  math(EXPR shut "${frame} + 31")
  string(APPEND entries "  {\"frame\": ${frame}, \"press\": \"${open}\"},\n  {\"frame\": ${shut}, \"press\": \"${close}\"},\n")
  list(APPEND shots --screenshot-at ${shot}:${DIR}/${name}.png)
  list(APPEND names ${name})
  math(EXPR frame "${frame} + 60")
endforeach()
string(REGEX REPLACE ",\n$" "\n" entries "${entries}")
file(WRITE ${DIR}/input.json "[\n${entries}]\n")

run_window(240 ${WINDOW} --scene 2 --data-dir ${DIR}/data --input ${DIR}/input.json --frames ${frame} --width ${width}
           --height ${height} ${shots})
if(NOT window_rc EQUAL 0)
  message(FATAL_ERROR "window failed (${window_rc}):\n${window_out}\n${window_err}")
endif()

set(failed "")
execute_process(COMMAND ${CHECK} ${DIR}/hud.png ${width} ${height} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("hud: ${out}${err}")
if(NOT rc EQUAL 0)
  list(APPEND failed hud)
endif()
foreach(name IN LISTS names)
  execute_process(COMMAND ${CHECK} ${DIR}/${name}.png ${width} ${height} --differs-from ${DIR}/hud.png
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${name}: ${out}${err}")
  if(NOT rc EQUAL 0)
    list(APPEND failed ${name})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "bad screenshots: ${failed}")
endif()
