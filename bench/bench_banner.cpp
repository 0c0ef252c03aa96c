// Banner benchmarks are added here.
