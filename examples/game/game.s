; A stand-in for a game's sound driver: just enough for this example to
; assemble. A real game puts its own sound driver here, with the routines
; and tables that the music data names (adsr, twang, part1, init_part1) and
; the code that plays the script and the sound effects.

	processor 6803

; The music source and the listing are written with FCB, FDB and fcb;
; dasm calls these dc.b and dc.w.
	mac fcb
	dc.b {0}
	endm
	mac fdb
	dc.w {0}
	endm

; The music data starts where the converter says the driver loads it: the
; title tune and the level's, each under its prefix (title_script,
; level_script, ...), then the sound effects.
	org $1100
	include "title.asm"
	include "level.asm"
	include "sounds.asm"

; The driver's own part, here only empty routines under the names the
; music data uses.
adsr:		rts
twang:		rts
part1:		rts
init_part1:	rts
