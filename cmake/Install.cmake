# The game finds its data at ../share/marovelle from its own folder, so an installation can be moved.
install(TARGETS marovelle DESTINATION bin)
install(DIRECTORY assets DESTINATION share/marovelle PATTERN "*.md" EXCLUDE REGEX "audio/(tracks|effects)" EXCLUDE)
install(FILES settings.example.ini DESTINATION share/marovelle)
install(FILES cmake/marovelle.desktop DESTINATION share/applications)
install(FILES assets/art/logo/app-icon.svg DESTINATION share/icons/hicolor/scalable/apps RENAME marovelle.svg)
