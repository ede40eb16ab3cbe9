ardour {
	["type"]    = "dsp",
	name        = "Ostrel Test Phrase",
	category    = "Utility",
	license     = "MIT",
	author      = "OstrelSynth tests",
	description = [[Plays the real-host test's note phrase at fixed sample times while the transport rolls.]]
}

-- run-ardour.sh fills in the phrase timing (seconds from the session start)
-- when it installs this script, and hands the same numbers to analyse.py.
-- Processor scripts run sandboxed, without os.getenv.
local phrase_start = @PHRASE_START@
local phrase_step = @PHRASE_STEP@
local phrase_notes = { @PHRASE_NOTES@ }
local phrase_velocity = @PHRASE_VELOCITY@

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

local events = {}

function dsp_init (rate)
	local start = math.floor (phrase_start * rate + 0.5)
	local step = math.floor (phrase_step * rate + 0.5)
	for i, note in ipairs (phrase_notes) do
		local on = start + (i - 1) * step
		-- Each Note Off shares its time with the next Note On. The synth acts on
		-- a Note Off only for the sounding note, so either order gives legato.
		events[#events + 1] = { on + step, { 0x80, note, 0 } }
		events[#events + 1] = { on, { 0x90, note, phrase_velocity } }
	end
	table.sort (events, function (a, b)
		if a[1] ~= b[1] then return a[1] < b[1] end
		return a[2][1] < b[2][1] -- Note Off (0x80) before Note On (0x90)
	end)
end

function dsp_run (_, _, n_samples)
	if not Session:transport_rolling () then return end
	local pos = Session:transport_sample ()
	local count = 0
	for _, e in ipairs (events) do
		if e[1] >= pos and e[1] < pos + n_samples then
			count = count + 1
			-- Event times in a Lua processor count from 1 at the block start.
			midiout[count] = { time = e[1] - pos + 1, data = e[2] }
		end
	end
end
