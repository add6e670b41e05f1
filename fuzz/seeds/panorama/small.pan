PAN 1
picture p.png
pan0 10
horizon 60
vertical 50
view 10 2 60
hotspot 1 10 10 20 20 chiesa
