// Intentionally empty: the layer's own objects are what gets linked.
