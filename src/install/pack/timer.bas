' Pico W timer: prints the address it serves its web pages at, then keeps running
Dim addr$ = MM.Info(IP ADDRESS)
Print "Timer running at http://" + addr$ + "/"
Do
  Pause 1000
Loop
