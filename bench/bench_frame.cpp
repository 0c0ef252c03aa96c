// Frame benchmarks are added here.
