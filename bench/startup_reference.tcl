# Reference for startup_bench.sh: the same 700x500 window with the same 14
# labels and buttons in the same fonts, built by plain wish. It shows what Tk
# itself needs to draw this window, beside the floor of an empty window.
wm geometry . 700x500
wm title . Tessaly
. configure -background gray
wm resizable . 0 0
foreach {name kind text size fg bg w h anchor x y} {
  t1 label "※入力可能ファイル" 14 white gray 0 0 center 370 295
  t2 label "・テキストファイル(.txt)" 14 white gray 0 0 center 380 320
  t3 label "・CSVファイル(.csv)" 14 white gray 0 0 center 380 342
  t4 label "・Word文書ファイル(.docx)" 14 white gray 0 0 center 380 364
  s1 label "暗号化" 18 black #e6e6fa 23 14 nw 30 100
  s2 label "復号化" 18 black #ffe4b5 23 7 nw 360 100
  btn1 button "終了" 20 black #d7eeff 4 1 center 600 400
  btn2 button "エラー内容を確認\n(1つのファイルを選ぶ)" 17 black #ffff99 20 3 center 60 240
  btn3 button "ファイルを選ぶ" 17 black #ffff99 20 3 center 60 140
  btn4 button "キーボードから入力" 17 black #98fb98 20 3 center 60 340
  btn5 button "ファイルを選ぶ" 17 black #ffeeff 20 3 center 390 160
  btn6 button "操作方法" 22 black #ead9ef 8 1 center 30 20
  btn7 button "元データファイルの作成" {12 bold} black #ead9ef 19 2 center 194 20
  btn8 button "初期表示フォルダーの変更" {13 bold} black #ead9ef 23 2 center 420 20
} {
  $kind .$name -text [subst -nocommands -novariables $text] -font [list IPAGothic {*}$size] \
      -foreground $fg -background $bg -anchor $anchor
  if {$w} { .$name configure -width $w -height $h }
  place .$name -x $x -y $y
}
