' Pico W timer: says where it serves its web pages, or that it is not on the network; then keeps running
If MM.Info(TCPIP STATUS) = 3 Then
  Print "Timer running at http://" + MM.Info(IP ADDRESS) + "/"
Else
  Print "Timer not on the network: no web pages. Check the Wi-Fi settings."
EndIf
Do
  Pause 1000
Loop
