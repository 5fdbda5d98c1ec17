' Pico W timer boot loader: runs the updater when upd.flag is present, otherwise the timer
If Dir$("upd.flag", FILE) <> "" Then
  Run "updater.bas"
Else
  Run "timer.bas"
EndIf
