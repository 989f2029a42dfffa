# The story read straight from its bytes against the story read from the
# parsed document.

brimvale_test(tst_reader_stream SOURCES tst_reader_stream.cpp LINK brimvale_core)
