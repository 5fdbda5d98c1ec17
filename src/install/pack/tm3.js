// Pico W timer: the clock
"use strict";
(function () {
  document.addEventListener("DOMContentLoaded", function () {});
})();
