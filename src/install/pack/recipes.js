// Pico W timer: the recipes page
"use strict";
(function () {
  document.addEventListener("DOMContentLoaded", function () {});
})();
