# Capability answers by their forms: a list counted and filled, a packed
# range with its halves, a single value, and the aggregate record.
setup Office
enable Office
init h1 18
caps h1 2 fill
caps h1 13
caps h1 17
caps h1 45
allcaps h1
disable h1
