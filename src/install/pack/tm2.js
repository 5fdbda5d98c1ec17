// Pico W timer: the schedule editor
"use strict";
(function () {
  document.addEventListener("DOMContentLoaded", function () {});
})();
