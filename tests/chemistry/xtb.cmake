# A real client of the model: xtb (GFN2-xTB) optimises the 6-oxygen model, without a metal and
# around K+ (charge +1), from qbv's own 001.xyz wrapped as standard XYZ. The optimisation must
# converge, and Open Babel must still read 18-crown-6 (and the ion) from the optimised geometry.
#
#   cmake -DQBV=<exe> -DXTB=<xtb> -DOBABEL=<obabel> -DWORK=<folder> -DMETAL=none|K -P xtb.cmake

cmake_policy(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../support/scripts.cmake")
qbv_require_variables(QBV XTB OBABEL WORK METAL TITLE)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(crown "C1COCCOCCOCCOCCOCCO1")
if(METAL STREQUAL "none")
    set(answers "6 n\n")
    set(charge 0)
    set(reference "${crown}")
else()
    set(answers "6 y ${METAL}\n")
    set(charge 1)
    set(reference "${crown}.[${METAL}]")
endif()
qbv_write_model_xyz("${QBV}" "${WORK}" "${answers}")

# One thread: the molecule is small, and a test among many should not take every core.
execute_process(COMMAND ${CMAKE_COMMAND} -E env OMP_NUM_THREADS=1 OMP_STACKSIZE=64M
        "${XTB}" model.xyz --opt --chrg ${charge}
    WORKING_DIRECTORY "${WORK}" OUTPUT_FILE "${WORK}/xtb.log" ERROR_FILE "${WORK}/xtb.err"
    RESULT_VARIABLE status)
file(READ "${WORK}/xtb.log" log)
if(NOT status EQUAL 0 OR NOT log MATCHES "GEOMETRY OPTIMIZATION CONVERGED AFTER ([0-9]+) ITERATIONS")
    message(FATAL_ERROR "xtb did not converge (status ${status}); see ${WORK}/xtb.log")
endif()
set(steps ${CMAKE_MATCH_1})

qbv_obabel_field(optimised "${WORK}/xtbopt.xyz" -ocan)
qbv_obabel_field(expected "-:${reference}" -ocan)
if(expected STREQUAL "" OR NOT optimised STREQUAL expected)
    message(SEND_ERROR "optimised geometry reads as '${optimised}', expected '${expected}'")
endif()
message(STATUS "metal ${METAL}: converged in ${steps} steps, ${optimised}")
