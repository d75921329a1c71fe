# tests/sprite/extra.cmake: the collections are written with the collection writer; the pictures take
# their bitmaps from the world's surface cache, as in the game.
target_link_libraries(test_sprite PRIVATE vm_spritewriter vm_engine)
