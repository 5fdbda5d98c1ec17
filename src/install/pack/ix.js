// Pico W timer: the main page
"use strict";
(function () {
  document.addEventListener("DOMContentLoaded", function () {});
})();
