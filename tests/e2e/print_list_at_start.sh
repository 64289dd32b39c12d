#!/usr/bin/env bash
# "/L FILE" with Auto-Close: every address of a vCard file is printed as its
# own job on the default printer, and the program ends by itself. The
# template is PostScript, so ( ) are escaped on any printer.
source "$(dirname "$0")/lib.sh" "$@"
need cupsd
start_x
start_cups raw
test_template_settings AC
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Smith\r\nADR;TYPE=home:;;12 Main Street;Springfield;IL;62704;USA\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob (Jr) Ray\r\nADR:;;1 High St;York;;YO1 7HH;UK\r\nEND:VCARD\r\n' \
    >"$WORK/friends.vcf"
start_program /L friends.vcf
wait_exit 0
jobs=$(ls "$CUPS_DIR/jobs" | grep -v part | sort -n)
[ "$(echo "$jobs" | wc -l)" = 2 ] || fail "jobs printed: $jobs"
expected=('%!
(Ann Smith) show (12 Main Street) show (Springfield, IL 62704) show (USA) show () show () show'
'%!
(Bob \(Jr\) Ray) show (1 High St) show (York) show (YO1 7HH) show (UK) show () show')
k=0
for job in $jobs; do
    [ "$(cat "$CUPS_DIR/jobs/$job")" = "${expected[$k]}" ] || fail "job $job holds: $(cat "$CUPS_DIR/jobs/$job")"
    k=$((k + 1))
done
echo "1 passed, 0 failed"
