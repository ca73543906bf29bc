# Component types register themselves with the reflection registry from static initialisers in
# their own .cpp files, which nothing else references. Programs therefore link our libraries
# whole, or the linker would drop those object files and scenes could not name the types.
set(DRONE_REGISTERING_LIBRARIES
  engine_core engine_input engine_prefs engine_scene engine_render engine_audio engine_physics
  engine_ui engine_animation engine_app game)

function(drone_link_whole target)
  foreach(lib IN LISTS DRONE_REGISTERING_LIBRARIES)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()
