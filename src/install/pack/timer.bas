' Pico W timer: says where it serves its web pages, or that it is not on the network; then keeps running
If MM.Info(TCPIP STATUS) = 3 Then
  Print "Timer running at http://" + MM.Info(IP ADDRESS) + "/"
  ' The web server calls ServePage when a request comes in (PAUSE lets it run); WEB commands other
  ' than CONNECT and SCAN are refused off the network.
  WEB TCP INTERRUPT ServePage
Else
  Print "Timer not on the network: no web pages. Check the Wi-Fi settings."
EndIf
Do
  Pause 1000
Loop

' Every request is answered with the timer's page. WEB TCP READ takes the request off its
' connection (at most 4,096 bytes into this array); WEB TRANSMIT PAGE sends the headers and the
' page, then closes the connection.
Sub ServePage
  Local request%(512), i%
  For i% = 1 To MM.Info(MAX CONNECTIONS)
    If MM.Info(TCP REQUEST i%) Then
      WEB TCP READ i%, request%()
      WEB TRANSMIT PAGE i%, "index.html"
    EndIf
  Next
End Sub
