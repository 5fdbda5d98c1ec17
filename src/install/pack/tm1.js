// Pico W timer: the schedule
"use strict";
(function () {
  document.addEventListener("DOMContentLoaded", function () {});
})();
