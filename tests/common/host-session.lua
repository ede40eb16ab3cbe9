-- Loaded with dofile by the scripts that drive a headless host session
-- (ardour7-lua): their reporting lines, starting with "session:", the
-- environment they read, and a failure that closes the session first.
--   local say, env, fail = dofile (path_of_this_file)

local function say (...)
	io.stdout:write ("session: " .. table.concat ({ ... }, " ") .. "\n")
	io.stdout:flush ()
end

local function env (name)
	local value = os.getenv (name)
	if not value or value == "" then
		say ("FAIL missing environment variable " .. name)
		quit ()
	end
	return value
end

local function fail (reason)
	say ("FAIL " .. reason)
	if Session then close_session () end
	quit ()
end

return say, env, fail
