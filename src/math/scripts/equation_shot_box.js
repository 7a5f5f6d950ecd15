// Scales the capture box three times for its picture and returns where it now lies.
() => {
  const capture = document.getElementById("capture");
  capture.classList.add("tkv-shot");
  const box = capture.getBoundingClientRect();
  return { x: box.left + window.scrollX, y: box.top + window.scrollY, width: box.width, height: box.height };
};
