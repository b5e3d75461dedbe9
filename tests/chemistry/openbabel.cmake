# Asks Open Babel what the model of an n-oxygen crown ether is: the real qbv builds it without a
# metal and with K and Na, the file is wrapped as standard XYZ, and the molecular formula and the
# canonical SMILES that Open Babel perceives from the coordinates must be those of the crown
# ether itself (for 6 oxygens also the InChIKey), with the metal a separate, unbonded atom.
# Open Babel exits 0 even when it converts nothing, so only what it prints is compared.
#
#   cmake -DQBV=<exe> -DOBABEL=<obabel> -DWORK=<folder> -DOXYGENS=<n> -P openbabel.cmake

cmake_policy(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../support/scripts.cmake")
qbv_require_variables(QBV OBABEL WORK OXYGENS TITLE)

set(n ${OXYGENS})
math(EXPR carbons "2 * ${n}")
math(EXPR hydrogens "4 * ${n}")
math(EXPR inner_bridges "${n} - 2")
# The crown ether as SMILES text: 18-crown-6 is C1COCCOCCOCCOCCOCCO1.
string(REPEAT "CCO" ${inner_bridges} inner)
set(crown_smiles "C1CO${inner}CCO1")

foreach(metal none K Na)
    set(dir "${WORK}/${metal}")
    file(REMOVE_RECURSE "${dir}")
    file(MAKE_DIRECTORY "${dir}")
    if(metal STREQUAL "none")
        set(answers "${n} n\n")
        set(reference "${crown_smiles}")
        set(expected_formula "C${carbons}H${hydrogens}O${n}")
    else()
        set(answers "${n} y ${metal}\n")
        set(reference "${crown_smiles}.[${metal}]")
        # Hill order: C, H, then the rest alphabetically; K and Na both come before O.
        set(expected_formula "C${carbons}H${hydrogens}${metal}O${n}")
    endif()
    qbv_write_model_xyz("${QBV}" "${dir}" "${answers}")

    qbv_obabel_field(formula "${dir}/model.xyz" -otxt --title "" --append formula)
    qbv_obabel_field(smiles "${dir}/model.xyz" -ocan)
    qbv_obabel_field(expected_smiles "-:${reference}" -ocan)
    if(NOT formula STREQUAL expected_formula)
        message(SEND_ERROR "${n} oxygens, metal ${metal}: formula '${formula}', expected '${expected_formula}'")
    endif()
    if(expected_smiles STREQUAL "" OR NOT smiles STREQUAL expected_smiles)
        message(SEND_ERROR "${n} oxygens, metal ${metal}: SMILES '${smiles}', expected '${expected_smiles}' (of ${reference})")
    endif()
    if(n EQUAL 6)
        qbv_obabel_field(key "${dir}/model.xyz" -oinchikey)
        qbv_obabel_field(expected_key "-:${reference}" -oinchikey)
        if(expected_key STREQUAL "" OR NOT key STREQUAL expected_key)
            message(SEND_ERROR "6 oxygens, metal ${metal}: InChIKey '${key}', expected '${expected_key}'")
        endif()
    endif()
    message(STATUS "${n} oxygens, metal ${metal}: ${formula} ${smiles}")
endforeach()
