# Reference for startup_bench.sh: the same window with the same 14 labels
# and buttons in the same fonts, built by plain wish. It shows what Tk itself
# needs to draw this window, beside the floor of an empty window. Like the
# program it scales its pixel figures by the display's density over 96 dpi.
set f [expr {round([tk scaling] * 72) / 96.0}]
proc px {v} { expr {round($v * $::f)} }
wm geometry . [px 700]x[px 500]
wm title . Tessaly
. configure -background gray
wm resizable . 0 0
foreach {name kind text size fg bg w h anchor x y dw dh} {
  t1 label "※入力可能ファイル" 14 white gray 0 0 center 370 295 0 0
  t2 label "・テキストファイル(.txt)" 14 white gray 0 0 center 380 320 0 0
  t3 label "・CSVファイル(.csv)" 14 white gray 0 0 center 380 342 0 0
  t4 label "・Word文書ファイル(.docx)" 14 white gray 0 0 center 380 364 0 0
  s1 label "暗号化" 18 black #e6e6fa 23 14 nw 30 100 280 354
  s2 label "復号化" 18 black #ffe4b5 23 7 nw 360 100 280 179
  btn1 button "終了" 20 black #d7eeff 4 1 center 600 400 80 42
  btn2 button "エラー内容を確認\n(1つのファイルを選ぶ)" 17 black #ffff99 20 3 center 60 240 248 83
  btn3 button "ファイルを選ぶ" 17 black #ffff99 20 3 center 60 140 248 83
  btn4 button "キーボードから入力" 17 black #98fb98 20 3 center 60 340 248 83
  btn5 button "ファイルを選ぶ" 17 black #ffeeff 20 3 center 390 160 248 83
  btn6 button "操作方法" 22 black #ead9ef 8 1 center 30 20 148 44
  btn7 button "元データファイルの作成" {12 bold} black #ead9ef 19 2 center 194 20 199 48
  btn8 button "初期表示フォルダーの変更" {13 bold} black #ead9ef 23 2 center 420 20 258 52
} {
  $kind .$name -text [subst -nocommands -novariables $text] -font [list IPAGothic {*}$size] \
      -foreground $fg -background $bg -anchor $anchor
  if {$w} { .$name configure -width $w -height $h }
  if {$f != 1 && $dw} {
    place .$name -x [px $x] -y [px $y] -width [px $dw] -height [px $dh]
  } else {
    place .$name -x [px $x] -y [px $y]
  }
}
