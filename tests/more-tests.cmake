# Tests of the story tool, of the reader against hostile documents, of the
# store against a writer killed mid-write, and of the event log's bound.

brimvale_test(tst_story_tool SOURCES tst_story_tool.cpp LINK brimvale_storycheck)
# One test runs the built program to see its exit status reach the shell.
target_compile_definitions(tst_story_tool PRIVATE BRIMVALE_STORY_TOOL="$<TARGET_FILE:brimvale-story>")
add_dependencies(tst_story_tool brimvale-story)

brimvale_test(tst_bad_documents SOURCES tst_bad_documents.cpp LINK brimvale_core)

# The test starts itself (--writer, --importer, --recoverer) as the process
# it kills; each kind of kill is a test of its own.
brimvale_test(tst_store_kill SOURCES tst_store_kill.cpp LINK brimvale_core brimvale_fault_vfs
    PARTS killedWriterLeavesEveryStepWhole killedImportLeavesTheOldGameOrAllOfIt
          killedRecoveryLeavesARecoverableGame killedWhileAnotherProgramHoldsTheGame
          killedWhileClosingLeavesEveryStep)

# The saved game against damaged files, full disks, read-only folders and
# other programs holding it.
add_library(brimvale_fault_vfs STATIC support/FaultVfs.cpp support/OtherProgram.cpp)
target_link_libraries(brimvale_fault_vfs PUBLIC brimvale_platform SQLite::SQLite3 Qt6::Core PRIVATE brimvale_warnings)
target_include_directories(brimvale_fault_vfs PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
brimvale_test(tst_savegame SOURCES tst_savegame.cpp support/SyncCount.cpp LINK brimvale_platform brimvale_fault_vfs)
target_link_libraries(tst_savegame PRIVATE ${CMAKE_DL_LIBS})
# It also starts the game: a second copy on one saved game, and --dump-save.
target_compile_definitions(tst_savegame PRIVATE BRIMVALE_GAME="$<TARGET_FILE:brimvale>")
add_dependencies(tst_savegame brimvale)

# The event log stays small on the player's disk.
brimvale_test(tst_eventlog SOURCES tst_eventlog.cpp LINK brimvale_platform)

# A disk that fails at each file operation of a scripted game in turn; a
# kind of fault per part, so they run side by side.
brimvale_test(tst_store_faults SOURCES tst_store_faults.cpp LINK brimvale_core brimvale_resources brimvale_fault_vfs
    PARTS aFailedStepPlaysOnFromTheLastWholeState aFailedSyncIsNeverCalledSafe aClosingFoldThatStopsPartWayKeepsTheGame
          faultSweep:io-error faultSweep:disk-full faultSweep:busy
          faultSweep:short-read faultSweep:read-only faultSweep:syncs-fail)
