// Pico W timer: locking the timer
"use strict";
(function () {
  document.addEventListener("DOMContentLoaded", function () {});
})();
