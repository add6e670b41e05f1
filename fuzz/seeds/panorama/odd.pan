PAN 1
picture p.jpg
hotspot 2 700 -5 9999 9 x
mystery
