brimvale_test(tst_scene SOURCES tst_scene.cpp LINK brimvale_scene)
