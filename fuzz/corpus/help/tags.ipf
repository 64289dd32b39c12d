.codepage UTF-8
:userdoc.
:title.Seed
:h1 res=1.One
:i1 id=a.alpha
:p.Text &amp. :hp2.bold:ehp2. :link reftype=hd res=2.two:elink.
:ul compact.
:li.a
:ol.
:li.b
:eol.
:eul.
:dl tsize=5 break=all.
:dthd.K
:ddhd.V
:dt.t
:dd.d
:edl.
:note.n
:nt.m:ent.
:lines.
x
y
:elines.
:xmp.
 z
:exmp.
:h2 res=2.Two
:i2 refid=a.beta
.br
:p.end
:euserdoc.
