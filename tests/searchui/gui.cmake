# The search windows under a virtual display (filled in with the views).
