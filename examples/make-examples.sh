#!/usr/bin/env bash
# Rebuilds the example projects: each from `zelmora-cli new` or `import`, some edited by hand
# afterwards (the edits are the sed lines below). Run from anywhere; needs a built zelmora-cli.
#   examples/make-examples.sh [path/to/zelmora-cli]
set -euo pipefail
cd "$(dirname "$0")"
cli=${1:-../build/batch/zelmora-cli}

# Replaces the text of a whole line (CR LF kept) in a project file: edit FILE 'z0' 'z0\t\t2000...'
edit() { sed -i "s/^$2[[:space:]].*\r\$/$3\r/" "$1"; }

# A resonant double barrier, written by hand: two 20 Å barriers of 0.3 eV around a 48 Å well,
# leads of 6000 Å, no scattering strength. The lattice puts its resonance at about 0.0905 eV;
# the packet (600 Å wide, at 3000 Å) sweeps 0.075 .. 0.105 eV in 31 cases.
sed 's/$/\r/' > double-barrier.prj <<'PRJ'
Project Title:		double-barrier
Project Note:		resonant tunnelling

space			4						Spatial Resolution (Ang)
time			5						Temporal Resolution (fs)
volt			0		1		0		External potential (eV)
region		7						Distinct regions

Problem: One Electron


Electron 1:		Travelling Right

z0		3000						Wavepacket Center (Ang)
s0		600						Wavepacket Width (Ang)
E0		0.075		0.001		0.105		Wavepacket Energy (eV)

Default Values: (used in Setting New Quantum Structures)

Barrier Width (Ang):		20
Well Width (Ang):			48
Well Depth (eV):			0.3
Interaction Strength:		0
Barrier Mass (me):		0.067
Well Mass (me):			0.067
Boundary (Ang):			6000
Transport (Ang):			100

region		z				V(eV)			m
#		Ang		Start		Step		End		me

1		6000		0		0		0		0.067		
2		6100		0		1		0		0.067		
3		6120		0.3		1		0.3		0.067		
4		6168		0		1		0		0.067		
5		6188		0.3		1		0.3		0.067		
6		6288		0		1		0		0.067		
7		12288		0		0		0		0.067		


Temporal:	Continuous


region		z				Interaction
#		Ang		Start		Step		Stop

1		6000		0		0		0		
2		6100		0		1		0		
3		6120		0		1		0		
4		6168		0		1		0		
5		6188		0		1		0		
6		6288		0		1		0		
7		12288		0		0		0		

Linear Potential:	No
PRJ

# A GaAs/AlGaAs resonant-tunnelling diode, written by hand: two Al(x)Ga(1-x)As barriers of
# 0.3 eV and 50 Å (0.092 me) around a 50 Å GaAs well (0.067 me), with 100 Å GaAs spacers, at
# 2.5 Å so that every edge is a grid point. Its lowest level lies near 0.082 eV at zero bias;
# `zelmora-cli iv` shows the peak near 0.16 V and the valley just beyond it.
sed 's/$/\r/' > gaas-diode.prj <<'PRJ'
Project Title:		gaas-diode
Project Note:		GaAs/AlGaAs resonant-tunnelling diode

space			2.5						Spatial Resolution (Ang)
time			5						Temporal Resolution (fs)
volt			0		1		0		External potential (eV)
region		7						Distinct regions

Problem: One Electron


Electron 1:		Travelling Right

z0		2000						Wavepacket Center (Ang)
s0		300						Wavepacket Width (Ang)
E0		0.1		1		0.1		Wavepacket Energy (eV)

Default Values: (used in Setting New Quantum Structures)

Barrier Width (Ang):		50
Well Width (Ang):			50
Well Depth (eV):			0.3
Interaction Strength:		0
Barrier Mass (me):		0.092
Well Mass (me):			0.067
Boundary (Ang):			4000
Transport (Ang):			100

region		z				V(eV)			m
#		Ang		Start		Step		End		me

1		4000		0		0		0		0.067		
2		4100		0		1		0		0.067		
3		4150		0.3		1		0.3		0.092		
4		4200		0		1		0		0.067		
5		4250		0.3		1		0.3		0.092		
6		4350		0		1		0		0.067		
7		8350		0		0		0		0.067		


Temporal:	Continuous


region		z				Interaction
#		Ang		Start		Step		Stop

1		4000		0		0		0		
2		4100		0		1		0		
3		4150		0		1		0		
4		4200		0		1		0		
5		4250		0		1		0		
6		4350		0		1		0		
7		8350		0		0		0		

Linear Potential:	No
PRJ

# One square barrier (0.025 eV, 150 Å), one packet of 0.05 eV: the first project of the desktop.
"$cli" new square-barrier:1 single-barrier.prj --energy 0.05:0.05

# A triangular barrier, tunnelled through at 0.02 eV (40 flat regions of 4 Å).
"$cli" new triangle-barrier:1 triangle-barrier.prj --energy 0.02:0.02

# Phonon scattering in a square well: the wells of a new layout carry strength 0.05 and the
# refresh chooses phonons of 0.0362 eV at 300 K.
"$cli" new square-well:1 phonon.prj --energy 0.03:0.03

# Bias sweep 0 .. 0.05 V through two barriers: six cases, one current-versus-bias curve.
"$cli" new square-barrier:2 bias-sweep.prj --energy 0.02:0.02 --bias 0:0.01:0.05

# A point list imported with short leads (4000 Å); the packet set by hand: 150 Å wide at 2000 Å.
"$cli" import ramp-points.txt imported-points.prj --boundary-length 4000 --mass 0.067
edit imported-points.prj 'z0' 'z0\t\t2000\t\t\t\t\t\tWavepacket Center (Ang)'
edit imported-points.prj 's0' 's0\t\t150\t\t\t\t\t\tWavepacket Width (Ang)'
edit imported-points.prj 'E0' 'E0\t\t0.04\t\t0.001\t\t0.04\t\tWavepacket Energy (eV)'

# A photon pulse of 200 fs centred at 500, 1000 and 1500 fs on a square well: the phonon
# section of a new layout turned into a photon section by hand.
"$cli" new square-well:1 photon-pulse.prj --energy 0.03:0.03
edit photon-pulse.prj 'Interaction:' 'Interaction:\tPhoton'
edit photon-pulse.prj 'Ep' 'Ep\t\t0.0362\t\t0.001\t\t0.0362\t\tPhoton Energy (eV)'
edit photon-pulse.prj 'Temp' 'vol\t\t\t\t\t\t100\t\tInteraction length (Ang)\r\ndiel\t\t\t\t\t\t10\t\tDielectric constant'
edit photon-pulse.prj 'Temporal:' 'Temporal:\tPulsed\r\n\r\nCenter\t\t500\t\t500\t\t1500\t\tPulse Center (fs)\r\nWidth\t\t\t\t\t\t200\t\tPulse Width (fs)'

# Two electrons: the travelling packet meets a second electron held in the lead beyond a barrier
# (null points 10650 and 10950 Å), coupled by the Coulomb potential sampled every 10 points.
"$cli" new square-barrier:1 two-electrons.prj --energy 0.05:0.05
edit two-electrons.prj 'Problem:' 'Problem: Two Electron'
edit two-electrons.prj 'E0' 'E0\t\t0.05\t\t1\t\t0.05\t\tWavepacket Energy (eV)\r\n\r\nElectron 2:\t\tLocalized\r\n\r\nz1\t\t10650\t\t\t\t\t\tWavepacket Start (Ang)\r\nz2\t\t10950\t\t\t\t\t\tWavepacket End (Ang)\r\n\r\ne-e Voltage Resolution (Ang):\t40\r\ndiel\t\t\t\t\t\t10\t\tDielectric constant'
