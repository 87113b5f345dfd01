namespace bw { int kDummy = 0; }
