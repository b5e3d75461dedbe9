# Dialogues through the real executable: what each case gives the program and what it expects
# back. tests/CMakeLists.txt reads this table to register every case on the builds it names;
# run_case.cmake reads it to run one case. Each row:
#
#   qbv_dialogue_case(<name> <ALL|LINUX>
#       [SETUP DIRECTORY|READ_ONLY] [LINK_TO <target>] 001.xyz a folder, read-only, a link
#       [FAULT <call>:<errno>]                      run qbv_faulty with that one call failing
#       INPUT <text> | INPUT_FILE <file>            standard input
#       [STDOUT_TO <file>] [LAUNCHER <command>...] [ARGS <argument>...]
#       STATUS <exit status>
#       STDOUT <text>|UNCHECKED                     the whole console, as LF text
#       STDERR <text>                               the whole of standard error, without its LF
#       FILE EARLIER|EMPTY|DIRECTORY|LINK|<text>)   001.xyz afterwards (LINK: the link it was)
#
# ALL cases run on every build (under Wine for the Windows one), LINUX ones on a Linux build.
# An earlier 001.xyz (one oxygen record) stands in the folder unless SETUP says otherwise, and
# every case also checks that nothing but 001.xyz is left in the folder.

qbv_dialogue_case(sodium ALL INPUT "4\ny\nNa\n"
    STATUS 0 STDOUT "${sodium_console}" STDERR "" FILE "${sodium_file}")
# Arguments are ignored, with one note that says so and where the manual is: the Windows
# build's is the text file beside the program (run_case.cmake sets CRLF for it).
if(CRLF)
    set(manual "qbv.txt")
else()
    set(manual "man qbv")
endif()
qbv_dialogue_case(arguments_ignored ALL ARGS --help -o other.xyz INPUT "4 y Na"
    STATUS 0 STDOUT "${sodium_console}"
    STDERR "qbv: ignored '--help' '-o' 'other.xyz': qbv takes no arguments, it asks for its answers; its manual: ${manual}"
    FILE "${sodium_file}")

# Limits, each at its value and one past it.
qbv_dialogue_case(one_megabyte_answer ALL INPUT "4 ${one_mib_of_y} Na"
    STATUS 0 STDOUT "${sodium_console}" STDERR "" FILE "${sodium_file}")
qbv_dialogue_case(answer_one_past_a_megabyte ALL INPUT "4 ${one_mib_of_y}y Na"
    STATUS 1 STDOUT "${at_metal}"
    STDERR "qbv: the answer to the metal question must be at most 1048576 bytes long, got '${forty_y}...'"
    FILE EARLIER)
qbv_dialogue_case(ten_megabyte_answer ALL INPUT "4 ${ten_mib_of_y} Na"
    STATUS 1 STDOUT "${at_metal}"
    STDERR "qbv: the answer to the metal question must be at most 1048576 bytes long, got '${forty_y}...'"
    FILE EARLIER)
qbv_dialogue_case(count_token_at_limit ALL INPUT "${zeros_254}4 y Na"
    STATUS 0 STDOUT "${sodium_console}" STDERR "" FILE "${sodium_file}")
qbv_dialogue_case(count_token_one_past ALL INPUT "${zeros_254}04 y Na"
    STATUS 1 STDOUT "${at_count}" STDERR "${count_refusal} '${forty_zeros}...'" FILE EARLIER)
qbv_dialogue_case(ten_megabyte_count ALL INPUT "${ten_mib_of_4} y Na"
    STATUS 1 STDOUT "${at_count}" STDERR "${count_refusal} '${forty_fours}...'" FILE EARLIER)
qbv_dialogue_case(symbol_one_past ALL INPUT "4 y Abcd"
    STATUS 1 STDOUT "${at_symbol}" STDERR "${symbol_refusal} 'Abcd'" FILE EARLIER)
qbv_dialogue_case(symbol_too_long ALL INPUT "4 y Sodium"
    STATUS 1 STDOUT "${at_symbol}" STDERR "${symbol_refusal} 'Sodium'" FILE EARLIER)
qbv_dialogue_case(symbol_with_charge_too_long ALL INPUT "4 y Ca2+"
    STATUS 1 STDOUT "${at_symbol}"
    STDERR "${symbol_refusal} 'Ca2+': the element is 'Ca', and a charge is given to the chemistry program, not in the file"
    FILE EARLIER)
qbv_dialogue_case(white_space_at_limit ALL INPUT "${one_mib_of_blanks}4 y Na"
    STATUS 0 STDOUT "${sodium_console}" STDERR "" FILE "${sodium_file}")
qbv_dialogue_case(white_space_one_past_at_count ALL INPUT "${one_mib_of_blanks} 4 y Na"
    STATUS 1 STDOUT "${at_count}" STDERR "${count_refusal} ${too_much_blank}" FILE EARLIER)
qbv_dialogue_case(white_space_one_past_at_metal_question ALL INPUT "4${one_mib_of_blanks} y Na"
    STATUS 1 STDOUT "${at_metal}" STDERR "${metal_refusal} ${too_much_blank}" FILE EARLIER)
qbv_dialogue_case(white_space_one_past_at_symbol ALL INPUT "4 y${one_mib_of_blanks} Na"
    STATUS 1 STDOUT "${at_symbol}" STDERR "${symbol_refusal} ${too_much_blank}" FILE EARLIER)

# Answers that end too soon or are no answer.
qbv_dialogue_case(closed_at_count ALL INPUT ""
    STATUS 1 STDOUT "${at_count}" STDERR "${count_refusal} end of input" FILE EARLIER)
qbv_dialogue_case(closed_at_metal_question ALL INPUT "4\n"
    STATUS 1 STDOUT "${at_metal}" STDERR "${metal_refusal} end of input" FILE EARLIER)
qbv_dialogue_case(closed_at_symbol ALL INPUT "4\ny\n"
    STATUS 1 STDOUT "${at_symbol}" STDERR "${symbol_refusal} end of input" FILE EARLIER)
qbv_dialogue_case(zero ALL INPUT "0\ny\nNa\n"
    STATUS 1 STDOUT "${at_count}" STDERR "${count_refusal} '0'" FILE EARLIER)
qbv_dialogue_case(binary_garbage ALL INPUT_FILE "${FIXTURES}/garbage.bin"
    STATUS 1 STDOUT "${at_count}"
    STDERR "${count_refusal} '\\x8f\\xfb\\xd1\\x06\\xa1\\xfb\\x91y\\xc8\\xc6zb;\\x12\\x84\\xa0\\x08\"\\x8a\\xe9\\x82`\\x9d'"
    FILE EARLIER)
qbv_dialogue_case(endless_zeros LINUX INPUT_FILE /dev/zero
    STATUS 1 STDOUT "${at_count}" STDERR "${count_refusal} '${forty_nuls}...'" FILE EARLIER)

# What stands at 001.xyz, and where the console goes.
qbv_dialogue_case(file_is_directory ALL SETUP DIRECTORY INPUT "4 y Na"
    STATUS 1 STDOUT "${at_count}" STDERR "qbv: cannot create '001.xyz': is a directory"
    FILE DIRECTORY)
# Root may write any file, so natively the run is nobody's where the tests run as root
# (run_case.cmake); Wine keeps to the mode bits.
qbv_dialogue_case(read_only_file ALL SETUP READ_ONLY INPUT "4 y Na"
    STATUS 1 STDOUT "${at_count}" STDERR "qbv: cannot create '001.xyz': permission denied"
    FILE EARLIER)
# As "qbv > 001.xyz" in a shell: the shell empties the file before qbv starts.
qbv_dialogue_case(stdout_is_the_model ALL STDOUT_TO 001.xyz INPUT "4 y Na"
    STATUS 1 STDOUT UNCHECKED
    STDERR "qbv: standard output is '001.xyz' itself; send the console text elsewhere"
    FILE EMPTY)
# A device is no model to lose: one device is both the console and the file.
qbv_dialogue_case(file_and_stdout_on_one_device LINUX LINK_TO /dev/null STDOUT_TO /dev/null
    INPUT "4 y Na" STATUS 0 STDOUT UNCHECKED STDERR "" FILE LINK)
qbv_dialogue_case(file_on_full_device LINUX LINK_TO /dev/full INPUT "4 y Na"
    STATUS 1 STDOUT "${sodium_console}" STDERR "qbv: cannot write '001.xyz': no space left on device"
    FILE LINK)
qbv_dialogue_case(console_on_full_device LINUX STDOUT_TO /dev/full INPUT "4 y Na"
    STATUS 1 STDOUT UNCHECKED STDERR "qbv: cannot write to standard output: no space left on device"
    FILE "${sodium_file}")
# Standard input is not at its end but closed altogether: reading it fails.
qbv_dialogue_case(stdin_closed LINUX LAUNCHER sh -c "exec \"$0\" \"$@\" <&-" INPUT "4 y Na"
    STATUS 1 STDOUT "${at_count}" STDERR "qbv: cannot read standard input: bad file descriptor"
    FILE EARLIER)
qbv_dialogue_case(stdout_closed LINUX LAUNCHER sh -c "exec \"$0\" \"$@\" >&-" INPUT "4 y Na"
    STATUS 1 STDOUT UNCHECKED STDERR "qbv: cannot write to standard output: bad file descriptor"
    FILE "${sodium_file}")

# Each step of putting the finished model in place failing in turn: the model is thrown away
# and the earlier one stays.
qbv_dialogue_case(mode_fails ALL FAULT mode:5 INPUT "4 y Na"
    STATUS 1 STDOUT "${sodium_console}" STDERR "qbv: cannot replace '001.xyz': input/output error"
    FILE EARLIER)
# The link that names a nameless file, which only a POSIX build makes.
qbv_dialogue_case(link_fails LINUX FAULT link:5 INPUT "4 y Na"
    STATUS 1 STDOUT "${sodium_console}" STDERR "qbv: cannot replace '001.xyz': input/output error"
    FILE EARLIER)
qbv_dialogue_case(rename_fails ALL FAULT rename:5 INPUT "4 y Na"
    STATUS 1 STDOUT "${sodium_console}" STDERR "qbv: cannot replace '001.xyz': input/output error"
    FILE EARLIER)
qbv_dialogue_case(close_fails ALL FAULT close:5 INPUT "4 y Na"
    STATUS 1 STDOUT "${sodium_console}" STDERR "qbv: cannot write '001.xyz': input/output error"
    FILE EARLIER)
# A device written straight whose close fails: a failed write, for a device as for a file.
qbv_dialogue_case(device_close_fails LINUX LINK_TO /dev/null FAULT close:5 INPUT "4 y Na"
    STATUS 1 STDOUT "${sodium_console}" STDERR "qbv: cannot write '001.xyz': input/output error"
    FILE LINK)
qbv_dialogue_case(create_fails ALL FAULT create:5 INPUT "4 y Na"
    STATUS 1 STDOUT "${at_count}"
    STDERR "qbv: cannot create a temporary file beside '001.xyz': input/output error"
    FILE EARLIER)
# A folder that lets no one but an administrator make files: on Windows most often one of
# installed programs, which the refusal names with what to do. Elsewhere the folder is found
# closed before the file is made, and said so in its own words; this refusal stays as it was.
if(CRLF)
    set(closed_folder_advice "; the folder is most likely one of installed programs, such as C:\\Program Files, where only an administrator may make files: run qbv in a folder of your own, such as Documents")
else()
    set(closed_folder_advice "")
endif()
qbv_dialogue_case(create_refused ALL FAULT create:13 INPUT "4 y Na"
    STATUS 1 STDOUT "${at_count}"
    STDERR "qbv: cannot create a temporary file beside '001.xyz': permission denied${closed_folder_advice}"
    FILE EARLIER)
# A file system that refuses a file without a name (EOPNOTSUPP) still gets the whole model.
qbv_dialogue_case(unnamed_file_refused LINUX FAULT nameless:95 INPUT "4 y Na"
    STATUS 0 STDOUT "${sodium_console}" STDERR "" FILE "${sodium_file}")
