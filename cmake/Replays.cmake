# Every script under tests/play is a test: tests/play/studio/props.replay is play.studio.props.
# A file beside it that ends in .ini instead gives it its settings. Pictures go to shots/ in the build folder.
function(marovelle_add_replays folder)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.replay ${folder}/*.ini)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/shots)
    foreach(file IN LISTS files)
        if(file MATCHES "^(.*)\\.replay$")
            set(stem ${CMAKE_MATCH_1})
            set(settings)
            if(${stem}.ini IN_LIST files)
                set(settings --settings ${folder}/${stem}.ini)
            endif()
            string(REPLACE "/" "." name play/${stem})
            add_test(NAME ${name} COMMAND marovelle-replay ${settings} ${folder}/${file}
                WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/shots)
        endif()
    endforeach()
endfunction()
