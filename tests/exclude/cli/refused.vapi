# Names that enable nothing, handle 0 and unknown ids, malformed commands.
setup Office
enable Nobody
enable -
enable ""
checkver -
checkver Nobody
lasterr 0
caps 0 0
devmode 0 1
devmode 4711 1
savequal 0
disable 0
enable
caps h9 0
devmode h1 x
frobnicate h1
country 49
tserver maybe
