# What makes a build from nothing fast enough for two cores: lld as the linker and translation
# units compiled in batches (unity builds). Neither changes what is built.

# lld links the large test programs in a fraction of the time of the default linker.
option(DBI_USE_LLD "Link with lld when it is installed" ON)
if(DBI_USE_LLD)
    find_program(DBI_LLD ld.lld)
    if(DBI_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# Most of a unit's time goes to the headers and the inline code it shares with its neighbours, so
# units are compiled in batches. A unit's file-local helpers share the batch's scope: give them
# names of their own. Batches stay small so that a new file seldom meets a namesake; 0 or 1
# compiles every unit alone (the debug preset does, for a debugger).
set(DBI_UNITY_BATCH 8 CACHE STRING "Translation units per unity batch of the libraries (0: none)")
set(DBI_TEST_UNITY_BATCH 8 CACHE STRING "Translation units per unity batch of the tests (0: none)")

# A test file is mostly GoogleTest's macros, which take the optimiser two to three times as long as
# they take the parser, while the code under test runs from the libraries, built as the preset says.
# The tests are therefore compiled with -Og: about half the compile time, the same checks. Empty
# keeps the preset's level (the debug preset does, for a debugger).
set(DBI_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation option of the test programs' own units (empty: the preset's)")

# dbi_unity(<target> <batch size>)
function(dbi_unity target batch)
    if(batch GREATER 1)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
        # gcc takes the units a batch file includes for headers, and warns that a test's fixture
        # class in an anonymous namespace is the base of a class defined "in a header"; in a
        # source file of its own that is as intended.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()
