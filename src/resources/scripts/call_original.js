// Called with a page function the bridge wrapped: runs the function it replaced.
(function (f) { if (f && f.tarvikOriginal) f.tarvikOriginal(); })
