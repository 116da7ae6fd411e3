#!/usr/bin/env bash
# A hand check of tessaly-cli.exe under Wine: a new key, then encrypt and
# decrypt a file in a Japanese folder, then encode and decode a text. Run
# it in that folder with WINEPREFIX, WINEPATH (the dependency prefix's bin)
# and LANG=ja_JP.UTF-8 set, under xvfb-run.
set -eux
W=/usr/lib/wine/wine64
CLI=/tmp/wx/bw/tessaly-cli.exe
K='Z:\tmp\wx\試験フォルダ\tt.hed'
$W $CLI new-key --key-file "$K"
$W $CLI encrypt --key-file "$K" 'Z:\tmp\wx\試験フォルダ\挨拶.txt'
an=$(ls /tmp/wx/試験フォルダ | grep '^an_')
$W $CLI decrypt --key-file "$K" "Z:\\tmp\\wx\\試験フォルダ\\$an"
echo -n 'テスト' | $W $CLI encode --key-file "$K" | $W $CLI decode --key-file "$K"; echo
