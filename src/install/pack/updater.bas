' Pico W timer updater: puts an uploaded timer in place and keeps the old one for going back
If Dir$("new.ok", FILE) <> "" And Dir$("new.bas", FILE) <> "" Then
  If Dir$("timer_prev.bas", FILE) <> "" Then Kill "timer_prev.bas"
  If Dir$("timer.bas", FILE) <> "" Then Rename "timer.bas" As "timer_prev.bas"
  Rename "new.bas" As "timer.bas"
  Kill "new.ok"
EndIf
If Dir$("upd.flag", FILE) <> "" Then Kill "upd.flag"
CPU Restart
