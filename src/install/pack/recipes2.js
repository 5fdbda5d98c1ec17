// Pico W timer: editing a recipe
"use strict";
(function () {
  document.addEventListener("DOMContentLoaded", function () {});
})();
