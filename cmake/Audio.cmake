# Renders every sound of assets/audio/sounds.tsv to audio/<asset>.ogg in the build folder.

find_file(MAROVELLE_SOUNDFONT FluidR3Mono_GM.sf3
    PATHS /usr/share/sounds/sf3 /usr/share/soundfonts
    DOC "The General MIDI sound font that plays the scores"
    REQUIRED)

function(marovelle_add_audio)
    foreach(program abc2midi fluidsynth sox)
        find_program(MAROVELLE_${program} ${program} REQUIRED)
    endforeach()

    set(sources ${PROJECT_SOURCE_DIR}/assets/audio)
    set(tools ${PROJECT_SOURCE_DIR}/tools/audio)
    set(rendered ${CMAKE_BINARY_DIR}/audio)
    set(table ${sources}/sounds.tsv)
    set(track_tools ${tools}/arrange.awk ${tools}/duration.awk)
    set(effect_tools ${tools}/sweep.awk)

    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(STRINGS ${table} rows REGEX "^(track|effect)\t")
    set(sounds)
    foreach(row IN LISTS rows)
        string(REPLACE "\t" ";" columns "${row}")
        list(POP_FRONT columns kind number field asset source loudness)
        set(sound ${rendered}/${asset}.ogg)
        add_custom_command(OUTPUT ${sound}
            COMMAND bash ${tools}/render.sh ${kind} ${sources}/${source} ${loudness} ${MAROVELLE_SOUNDFONT} ${sound}
            DEPENDS ${sources}/${source} ${tools}/render.sh ${tools}/levels.sh ${${kind}_tools}
            COMMENT "Rendering ${asset}.ogg"
            VERBATIM)
        list(APPEND sounds ${sound})
    endforeach()

    add_custom_target(audio ALL DEPENDS ${sounds})
    install(FILES ${sounds} DESTINATION ${CMAKE_INSTALL_DATADIR}/marovelle/audio)
    add_test(NAME audio.measurements COMMAND bash ${tools}/measure.sh ${table} ${rendered})
endfunction()

marovelle_add_audio()
