// Pico W timer: the smart plug page
"use strict";
(function () {
  document.addEventListener("DOMContentLoaded", function () {});
})();
