// Pico W timer: unpacks uploaded programs
"use strict";
(function () {
  document.addEventListener("DOMContentLoaded", function () {});
})();
