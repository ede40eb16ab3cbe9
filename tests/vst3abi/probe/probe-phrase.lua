ardour {
	["type"]    = "dsp",
	name        = "Ostrel Probe Phrase",
	category    = "Utility",
	license     = "MIT",
	author      = "OstrelSynth tests",
	description = [[Sends the probe's MIDI messages at fixed sample times while the transport rolls.]]
}

-- Sample time and message: a note, a mapped controller, pitch bend at its
-- centre, channel pressure, an unmapped controller. No program change: the
-- host takes those on its processing thread and crashed in a third of the
-- runs that sent one.
local events = {
	{ 4800, { 0x90, 60, 100 } },
	{ 9600, { 0xB0, 1, 64 } },
	{ 12000, { 0xE0, 0, 64 } },
	{ 14400, { 0xD0, 50 } },
	{ 16800, { 0xB0, 74, 10 } },
	{ 19200, { 0x80, 60, 0 } },
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_run (_, _, n_samples)
	if not Session:transport_rolling () then return end
	local pos = Session:transport_sample ()
	local count = 0
	for _, e in ipairs (events) do
		if e[1] >= pos and e[1] < pos + n_samples then
			count = count + 1
			midiout[count] = { time = e[1] - pos + 1, data = e[2] }
		end
	end
end
